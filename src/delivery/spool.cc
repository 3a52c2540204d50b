/*
 * Keeps batches waiting for upload as gzip JSON files in one private directory. Names are laid out
 * as a zero-padded start minute, the milliseconds of writing and random hex, so comparing names
 * orders them by minute and then by write time. Open scans the directory once, registering the
 * files that pass its checks and moving the others aside. Write adds a file, Next hands out the
 * first file in files_ that is not held and marks it held, Remove deletes it after an upload, and
 * Release returns it to Next after a failure. files_, held_, ahead_ and bytes_ are shared under
 * mu_, and Expire removes the first entries while the byte bound or the age bound is passed.
 */
#include "delivery/spool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/errno_text.h"
#include "base/files.h"
#include "base/gzip.h"
#include "base/text.h"
#include "base/uuid.h"
#include "log/log.h"

namespace hv::delivery {

namespace {

constexpr std::string_view kSuffix = ".json.gz";
constexpr size_t kMinuteDigits = 10;
constexpr size_t kWrittenDigits = 13;  // milliseconds since the epoch
constexpr size_t kRandomDigits = 4;
// 10 + 1 + 13 + 1 + 4 + 8 gives 37 characters.
constexpr size_t kNameLength =
    kMinuteDigits + 1 + kWrittenDigits + 1 + kRandomDigits + kSuffix.size();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

}  // namespace

// Returns 0 for any name off this layout, and also for minute 0 or a minute above UINT32_MAX, so 0
// can mean "not a spool file". For example, "0000000660-" followed by 13 digits, "-", 4 hex
// characters and ".json.gz" gives 660.
uint32_t SpoolFileMinute(const std::string& name) {
  if (name.size() != kNameLength || name[kMinuteDigits] != '-' ||
      name.compare(kNameLength - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return 0;
  }
  uint64_t minute = 0;
  for (size_t i = 0; i < kMinuteDigits; ++i) {
    if (!IsDigit(name[i])) return 0;
    minute = minute * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  // The random part starts at 25, after the separator at 24.
  const size_t random_at = kMinuteDigits + 1 + kWrittenDigits + 1;
  if (name[random_at - 1] != '-') return 0;
  for (size_t i = kMinuteDigits + 1; i < random_at - 1; ++i) {
    if (!IsDigit(name[i])) return 0;
  }
  for (size_t i = random_at; i < random_at + kRandomDigits; ++i) {
    if (!IsHex(name[i])) return 0;
  }
  // Ten digits can reach 9999999999, above UINT32_MAX. The value is built in 64 bits so this check
  // can catch it.
  if (minute == 0 || minute > UINT32_MAX) return 0;
  return static_cast<uint32_t>(minute);
}

// The counters and gauge are looked up once here, which dereferences options_.stats, so it must be
// set.
Spool::Spool(SpoolOptions options)
    : options_(std::move(options)),
      spooled_(options_.stats->GetCounter("hv_aggregator_spool_batches_spooled_total",
                                          "Batches written to the spool instead of dropped")),
      resent_(options_.stats->GetCounter("hv_aggregator_spool_batches_resent_total",
                                         "Spooled batches uploaded and removed from the spool")),
      expired_(options_.stats->GetCounter(
          "hv_aggregator_spool_batches_expired_total",
          "Spooled batches removed unsent because the spool passed its size or age bound")),
      rejected_(options_.stats->GetCounter(
          "hv_aggregator_spool_files_rejected_total",
          "Files in the spool directory that could not be read back and were moved aside")),
      bytes_gauge_(options_.stats->GetGauge("hv_aggregator_spool_bytes",
                                            "Bytes of batches waiting in the spool")) {}

base::Error Spool::Open() {
  if (base::Error err = base::MakeDirs(options_.dir, 0700)) return err;
  struct stat st {};
  // lstat does not follow a symlink, so a link in place of the directory fails the S_ISDIR check.
  if (::lstat(options_.dir.c_str(), &st) != 0) {
    return base::Error("stat " + options_.dir + ": " + base::ErrnoText(errno));
  }
  if (!S_ISDIR(st.st_mode)) return base::Error("spool " + options_.dir + ": not a directory");
  if (const std::string_view why = base::NotPrivate(st); !why.empty()) {
    return base::Error("spool " + options_.dir + ": " + std::string(why));
  }
  // The names are collected before mu_ is taken. A listing error is checked only after the loop.
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(options_.dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  if (ec) return base::Error("spool " + options_.dir + ": " + ec.message());

  std::lock_guard<std::mutex> l(mu_);
  for (const std::string& name : names) {
    const uint32_t minute = SpoolFileMinute(name);
    if (minute == 0) continue;  // not a spool file (a moved-aside one, or someone else's)
    const std::string path = PathOf(name);
    struct stat fst {};
    std::string why;
    // A file that disappears between listing and lstat is skipped without a log line.
    if (::lstat(path.c_str(), &fst) != 0) continue;
    if (!S_ISREG(fst.st_mode)) {
      why = "not a regular file";
    } else if (const std::string_view not_private = base::NotPrivate(fst); !not_private.empty()) {
      why = not_private;
    } else if (static_cast<uint64_t>(fst.st_size) > options_.max_bytes) {
      // A file larger than max_bytes could never be read back by Next, which reads at most
      // max_bytes.
      why = base::Sprintf("larger than the spool bound of %d bytes", options_.max_bytes);
    }
    if (!why.empty()) {
      MoveAside(name, why);
      continue;
    }
    files_[name] = File{static_cast<uint64_t>(fst.st_size), minute};
    bytes_ += static_cast<uint64_t>(fst.st_size);
  }
  bytes_gauge_.Set(static_cast<double>(bytes_));
  if (!files_.empty()) {
    log::Printf("spool: %d sample(s), %d bytes waiting in %s", files_.size(), bytes_, options_.dir);
  }
  // Runs after the scan, so files already past either bound are removed before the first Next.
  Expire();
  return {};
}

base::Result<std::string> Spool::Write(const Batch& batch, bool hold) {
  if (batch.EncodeError()) return batch.EncodeError();
  uint32_t minute = batch.FirstStart();
  // A FirstStart of 0 falls back to the current Unix second, so the name still gets a nonzero
  // minute that SpoolFileMinute accepts.
  if (minute == 0) {
    minute = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(options_.clock->Now().time_since_epoch())
            .count());
  }
  // Batches of one minute sort by the time they were written.
  const auto written = std::chrono::duration_cast<std::chrono::milliseconds>(
                           options_.clock->Now().time_since_epoch())
                           .count();
  // The layout matches what SpoolFileMinute accepts, so Open finds this file again on a later
  // start.
  const std::string name = base::Sprintf("%010d-%013d-%s%s", minute, written,
                                         base::uuid::Rand(kRandomDigits / 2), kSuffix);
  const std::string path = PathOf(name);
  std::string empty_body;
  const std::string* body = &batch.Body();
  // An empty body is written as the gzip of "[]", so the file reads back as an empty batch.
  if (body->empty()) {
    base::Result<std::string> gz = base::Gzip("[]");
    if (!gz.ok()) return gz.error();
    empty_body = std::move(gz.value());
    body = &empty_body;
  }
  // The file is written before mu_ is taken and is registered only once the write succeeded. A
  // failed write leaves files_ and bytes_ unchanged.
  if (base::Error err = base::AtomicReplace(path, *body, 0600)) return err;
  std::lock_guard<std::mutex> l(mu_);
  files_[name] = File{body->size(), minute};
  bytes_ += body->size();
  if (hold) {
    // Counted as spooled only once its upload failed (Release).
    held_.insert(name);
    // ahead_ stops Remove from counting the file as resent and lets Release count it as spooled.
    ahead_.insert(name);
  } else {
    spooled_.Add();
  }
  // When the bounds are passed, Expire may delete older files or even this new one. The returned
  // path then no longer exists.
  Expire();
  bytes_gauge_.Set(static_cast<double>(bytes_));
  return path;
}

std::optional<Batch> Spool::Next() {
  std::lock_guard<std::mutex> l(mu_);
  // Runs first, so files past a bound are never handed out.
  Expire();
  for (auto it = files_.begin(); it != files_.end();) {
    // The name is copied and the iterator advanced before MoveAside and Forget can erase this
    // entry.
    const std::string name = it->first;
    ++it;
    // A held file is either out for upload or was written ahead with hold.
    if (held_.count(name) != 0) continue;
    const std::string path = PathOf(name);
    base::Result<std::string> body = base::ReadOwnFile(path, options_.max_bytes);
    base::Result<Batch> batch =
        body.ok() ? Batch::FromBody(std::move(body.value())) : base::Result<Batch>(body.error());
    if (!batch.ok()) {
      MoveAside(name, batch.error().message());
      Forget(name);
      continue;
    }
    // The file stays held until Remove or Release, so a second Next does not hand it out again.
    held_.insert(name);
    batch->SetSpoolFile(path);
    return std::move(batch.value());
  }
  // Forget may have lowered bytes_ for files moved aside, so the gauge is set again.
  bytes_gauge_.Set(static_cast<double>(bytes_));
  return std::nullopt;
}

void Spool::Remove(const std::string& path) {
  // The key is the file name alone, so any path to the file in the spool directory finds the
  // entry.
  const std::string name = std::filesystem::path(path).filename().string();
  std::lock_guard<std::mutex> l(mu_);
  held_.erase(name);
  const bool ahead = ahead_.erase(name) != 0;
  if (files_.count(name) == 0) return;  // expired meanwhile
  // A file that is already gone is not reported.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    log::Warnf("spool: remove %s: %s", path, base::ErrnoText(errno));
  }
  // A file written ahead was never counted as spooled, so it is not counted as resent either.
  if (!ahead) resent_.Add();
  Forget(name);
  bytes_gauge_.Set(static_cast<double>(bytes_));
}

// Removing the name from held_ lets Next hand the file out again. A file written ahead becomes a
// spooled one here, because its upload failed.
void Spool::Release(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::lock_guard<std::mutex> l(mu_);
  held_.erase(name);
  if (ahead_.erase(name) != 0) spooled_.Add();
}

size_t Spool::Files() const {
  std::lock_guard<std::mutex> l(mu_);
  return files_.size();
}

uint64_t Spool::Bytes() const {
  std::lock_guard<std::mutex> l(mu_);
  return bytes_;
}

// Only the bookkeeping changes; the file on disk is not touched. The caller holds mu_.
void Spool::Forget(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) return;
  // `name` may be the key of the entry erased last (Expire passes it): every use comes first.
  held_.erase(name);
  ahead_.erase(name);
  bytes_ -= it->second.size;
  files_.erase(it);
}

void Spool::MoveAside(const std::string& name, const std::string& why) {
  const std::string path = PathOf(name);
  // The ".bad" suffix changes the name's length, so SpoolFileMinute rejects it and later scans
  // skip it.
  const std::string aside = path + ".bad";
  // Counted as rejected even when the rename fails and the file stays in place.
  rejected_.Add();
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    log::Warnf("spool: %s: %s; cannot move it aside: %s", path, why, base::ErrnoText(errno));
    return;
  }
  log::Warnf("spool: %s: %s; moved aside to %s", path, why, aside);
}

// The caller holds mu_. For example, with max_bytes 1000 and bytes_ 1200, the first 300-byte entry
// is removed, leaving 900, and the loop stops unless that entry is also past the age bound.
void Spool::Expire() {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(options_.clock->Now().time_since_epoch())
          .count();
  while (!files_.empty()) {
    const auto oldest = files_.begin();
    std::string why;
    if (bytes_ > options_.max_bytes) {
      why = base::Sprintf("spool holds %d bytes, more than spool-max-bytes %d", bytes_,
                          options_.max_bytes);
    } else if (now - static_cast<int64_t>(oldest->second.minute) > options_.max_age.count()) {
      why = base::Sprintf("older than %v", std::chrono::nanoseconds(options_.max_age));
    } else {
      break;
    }
    const std::string path = PathOf(oldest->first);
    // The file is deleted even when it is held. A later Remove then finds the name gone from
    // files_ and returns.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      log::Warnf("spool: remove %s: %s", path, base::ErrnoText(errno));
    }
    log::Warnf("spool: sample %s expired unsent: %s", path, why);
    expired_.Add();
    last_expired_.store(static_cast<double>(now), std::memory_order_relaxed);
    Forget(oldest->first);
  }
  bytes_gauge_.Set(static_cast<double>(bytes_));
}

// A batch without series is not written. A failed write is logged as a WARN line prefixed with
// `who` and gives nullopt; otherwise an INFO line names the path, which is returned.
std::optional<std::string> KeepInSpool(Spool& spool, const Batch& batch, std::string_view who) {
  if (!batch.HasSeries()) return std::nullopt;
  base::Result<std::string> path = spool.Write(batch);
  if (!path.ok()) {
    log::Warnf("%s: sample not spooled: %s", who, path.error().message());
    return std::nullopt;
  }
  log::Printf("%s: sample spooled (%s)", who, *path);
  return std::move(path.value());
}

}  // namespace hv::delivery
