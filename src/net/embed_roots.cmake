# Writes the PEM bundle IN as the C++ source OUT that defines hv::net::BuiltinRootsPem().
file(READ "${IN}" pem)
string(FIND "${pem}" ")hvpem" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} cannot be embedded: it contains the literal delimiter")
endif()
file(WRITE "${OUT}.tmp" "// Generated from ${IN} at build time; do not edit.\n"
  "#include \"net/transport.h\"\n\n"
  "namespace hv::net {\n\n"
  "std::string_view BuiltinRootsPem() {\n"
  "  static constexpr char kPem[] = R\"hvpem(${pem})hvpem\";\n"
  "  return std::string_view(kPem, sizeof(kPem) - 1);\n"
  "}\n\n"
  "}  // namespace hv::net\n")
file(RENAME "${OUT}.tmp" "${OUT}")
