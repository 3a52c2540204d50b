// The Debian package of hv-aggregator: built with CPack, unpacked with dpkg-deb, its contents,
// its binary's version and its systemd unit checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "program_agent.h"

namespace hv::program_test {
namespace {

using testing::HasSubstr;
using testing::Not;

const char* const kSocketUnits[] = {"hv-aggregator-text.socket", "hv-aggregator-binary.socket",
                                    "hv-aggregator-status.socket", "hv-aggregator-statsd.socket",
                                    "hv-aggregator-unix-bin.socket"};

TEST(PackageTest, DebHoldsTheProgramUnitAndExampleConfiguration) {
  for (const char* tool : {"/usr/bin/cpack", "/usr/bin/dpkg-deb"}) {
    if (!test_support::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  TempDir dir("hv-program-package");
  const std::string build = HV_BUILD_DIR;
  Ran pack = RunShell("cd '" + dir.path() + "' && timeout 600 cpack -G DEB --config '" + build +
                      "/CPackConfig.cmake' -B '" + dir.path() + "/out'");
  ASSERT_EQ(pack.status, 0) << pack.output;
  const std::string deb = dir.Path("out/hv-aggregator_1.7.199_amd64.deb");
  ASSERT_TRUE(std::filesystem::exists(deb)) << pack.output;

  Ran list = RunShell("dpkg-deb -c '" + deb + "'");
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_THAT(list.output, HasSubstr("./usr/bin/hv-aggregator\n"));
  EXPECT_THAT(list.output, HasSubstr("./usr/lib/systemd/system/hv-aggregator.service\n"));
  for (const char* socket : kSocketUnits) {
    EXPECT_THAT(list.output, HasSubstr(std::string("./usr/lib/systemd/system/") + socket + "\n"));
  }
  EXPECT_THAT(list.output, HasSubstr("./usr/lib/sysusers.d/hv-aggregator.conf\n"));
  EXPECT_THAT(list.output, HasSubstr("./usr/lib/sysctl.d/60-hv-aggregator.conf\n"));
  EXPECT_THAT(list.output,
              testing::ContainsRegex("-rw-r----- root/root +[0-9]+ [-0-9: ]+\\./etc/halvory/"
                                     "hv-aggregator\\.conf\n"));
  Ran conffiles = RunShell("dpkg-deb -I '" + deb + "' conffiles");
  EXPECT_EQ(conffiles.output, "/etc/halvory/hv-aggregator.conf\n");
  // On an upgrade the running agent is restarted, its socket units are not.
  Ran postinst = RunShell("dpkg-deb -I '" + deb + "' postinst");
  EXPECT_THAT(postinst.output, HasSubstr("deb-systemd-invoke try-restart hv-aggregator.service"));
  EXPECT_THAT(postinst.output, Not(HasSubstr(".socket")));
  Ran control = RunShell("dpkg-deb -f '" + deb + "' Package Version Depends");
  EXPECT_THAT(control.output, HasSubstr("Package: hv-aggregator\nVersion: 1.7.199\n"));
  EXPECT_THAT(control.output, HasSubstr("libssl3"));

  const std::string root = dir.Path("root");
  Ran unpack = RunShell("dpkg-deb -x '" + deb + "' '" + root + "'");
  ASSERT_EQ(unpack.status, 0) << unpack.output;
  Ran version = RunShell("'" + root + "/usr/bin/hv-aggregator' --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "hv-aggregator version 1.7.199\n");

  const std::string unit =
      test_support::ReadFile(root + "/usr/lib/systemd/system/hv-aggregator.service");
  for (const char* line :
       {"Type=notify\n", "NotifyAccess=main\n", "WatchdogSec=30s\n",
        "ExecReload=/bin/kill -HUP $MAINPID\n", "StateDirectory=halvory\n",
        "LogsDirectory=halvory\n", "RuntimeDirectory=halvory/lock\n", "Restart=on-failure\n",
        "NoNewPrivileges=yes\n", "ProtectSystem=strict\n", "PrivateTmp=yes\n",
        "CapabilityBoundingSet=\n", "SupplementaryGroups=halvory\n", "-lock-dir=/run/halvory/lock",
        "-save-file=/var/lib/halvory/aggregator.dat",
        "Sockets=hv-aggregator-text.socket hv-aggregator-binary.socket "
        "hv-aggregator-status.socket\n"}) {
    EXPECT_THAT(unit, HasSubstr(line));
  }
  // Each socket unit names its sockets after the option the agent takes them for.
  for (const auto& [socket, listen] : std::vector<std::pair<std::string, std::string>>{
           {"hv-aggregator-text.socket",
            "ListenDatagram=127.0.0.1:8032\nFileDescriptorName=aggr-uri\n"},
           {"hv-aggregator-binary.socket",
            "ListenDatagram=127.0.0.1:8034\nFileDescriptorName=aggr-bin-uri\n"},
           {"hv-aggregator-status.socket",
            "ListenStream=127.0.0.1:8036\nFileDescriptorName=status-uri\n"},
           {"hv-aggregator-statsd.socket",
            "ListenDatagram=127.0.0.1:8125\n#ListenDatagram=/run/halvory/dsd.socket\n"
            "FileDescriptorName=statsd-uri\n"},
           {"hv-aggregator-unix-bin.socket",
            "ListenStream=/run/halvory/aggregator.gob\nFileDescriptorName=aggr-unix-bin-uri\n"}}) {
    EXPECT_THAT(test_support::ReadFile(root + "/usr/lib/systemd/system/" + socket),
                HasSubstr(listen))
        << socket;
  }
  EXPECT_THAT(test_support::ReadFile(root + "/usr/lib/sysctl.d/60-hv-aggregator.conf"),
              HasSubstr("\nnet.core.rmem_max = 33554432\n"));

  // The manual page is in the package, compressed, and lists the options.
  EXPECT_THAT(list.output, HasSubstr("./usr/share/man/man8/hv-aggregator.8.gz\n"));
  Ran man = RunShell("gzip -dc '" + root + "/usr/share/man/man8/hv-aggregator.8.gz'");
  EXPECT_THAT(man.output, HasSubstr(".TH HV-AGGREGATOR 8 "));
  EXPECT_THAT(man.output, HasSubstr("\\fB\\-save\\-file\\fR="));

  // lintian, as Debian judges a package: no error and no warning (overrides carry a reason).
  // A sanitizer build is never shipped, and its runtime is not what lintian should judge.
  const Ran libs = RunShell(std::string("ldd '") + AgentPath() + "'");
  const bool sanitized = libs.output.find("/libasan") != std::string::npos ||
                         libs.output.find("/libtsan") != std::string::npos;
  if (sanitized) {
    std::fprintf(stderr, "lintian skipped: a sanitizer build\n");
  } else if (!test_support::HaveProgram("/usr/bin/lintian")) {
    ADD_FAILURE() << "lintian is not installed (scripts/install-deps.sh installs it)";
  } else {
    Ran lintian = RunShell("lintian --fail-on error,warning '" + deb + "'");
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    EXPECT_THAT(lintian.output, Not(testing::ContainsRegex("(^|\n)[EW]: ")));
  }

  // systemd's own check of the unit, with the unpacked binary in place of the installed one,
  // and its judgement of the unit's sandbox: an overall exposure of 2.0 or less.
  ASSERT_TRUE(test_support::HaveProgram("/usr/bin/systemd-analyze"))
      << "systemd-analyze is not installed (package systemd)";
  std::string checked = unit;
  const std::string from = "ExecStart=/usr/bin/hv-aggregator";
  checked.replace(checked.find(from), from.size(), "ExecStart=" + root + "/usr/bin/hv-aggregator");
  std::filesystem::create_directories(dir.Path("unit"));
  ASSERT_TRUE(test_support::WriteFile(dir.Path("unit/hv-aggregator.service"), checked));
  std::string units = "'" + dir.Path("unit/hv-aggregator.service") + "'";
  for (const char* socket : kSocketUnits) {
    std::filesystem::copy_file(root + "/usr/lib/systemd/system/" + socket,
                               dir.Path(std::string("unit/") + socket));
    units += " '" + dir.Path(std::string("unit/") + socket) + "'";
  }
  Ran verify = RunShell("systemd-analyze verify " + units);
  EXPECT_EQ(verify.status, 0) << verify.output;
  EXPECT_EQ(verify.output, "") << "systemd-analyze verify has remarks";
  Ran security = RunShell("systemd-analyze security --offline=true --threshold=20 '" +
                          dir.Path("unit/hv-aggregator.service") + "'");
  EXPECT_EQ(security.status, 0) << security.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(security.output, m,
                                std::regex("Overall exposure level for [^:]*: ([0-9.]+) ")))
      << security.output;
  EXPECT_LE(std::stod(m[1].str()), 2.0) << security.output;
}

// Every shared library the program loads comes from a Debian package whose licence notice is in
// the licence text.
TEST(LicenseTest, CoversEveryLinkedLibrary) {
  for (const char* tool : {"/usr/bin/readelf", "/usr/bin/dpkg"}) {
    if (!test_support::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  TempDir dir("hv-program-license");
  Finished lic = RunToEnd(dir, {"-license"}, {"HV_CONFIG_FILE="});
  ASSERT_TRUE(lic.status.has_value());
  // The libraries as the loader resolves them, so each path names its owning package.
  Ran needed = RunShell(std::string("ldd '") + AgentPath() + "' | awk '/=> \\// {print $3}'");
  ASSERT_EQ(needed.status, 0);
  if (needed.output.find("/libasan") != std::string::npos ||
      needed.output.find("/libtsan") != std::string::npos) {
    GTEST_SKIP() << "a sanitizer build links other libraries than the shipped program";
  }
  int libs = 0;
  for (size_t at = 0; at < needed.output.size();) {
    const size_t end = needed.output.find('\n', at);
    const std::string soname = needed.output.substr(at, end - at);
    at = end == std::string::npos ? needed.output.size() : end + 1;
    if (soname.empty()) continue;
    // A sanitizer build links the sanitizer runtimes; a shipped build does not.
    if (soname.find("/libasan") != std::string::npos ||
        soname.find("/libubsan") != std::string::npos ||
        soname.find("/libtsan") != std::string::npos) {
      continue;
    }
    ++libs;
    // With merged /usr the loader's path (/lib/...) may not be the one the package lists: ask
    // for the path as found, then for the file it resolves to, then under /usr.
    Ran owner =
        RunShell("for p in '" + soname + "' \"$(readlink -f '" + soname + "')\" '/usr" + soname +
                 "'; do dpkg -S \"$p\" 2>/dev/null && break; done" + " | head -n1 | cut -d: -f1");
    ASSERT_EQ(owner.status, 0) << soname;
    std::string pkg = owner.output.substr(0, owner.output.find('\n'));
    ASSERT_FALSE(pkg.empty()) << "no package holds " << soname;
    EXPECT_THAT(lic.out, HasSubstr("(Debian package " + pkg + ")")) << soname;
  }
  EXPECT_GE(libs, 3);
}

}  // namespace
}  // namespace hv::program_test
