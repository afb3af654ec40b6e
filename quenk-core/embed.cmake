# Turns the embedded content list template into a C++ source holding its exact
# bytes: host settings filled in, lines ended by CR LF, no final line break.
file(READ ${TEMPLATE} text)
string(REPLACE "@QUENK_GAME_SERVER_HOST@" "${GAME_SERVER_HOST}" text "${text}")
string(REPLACE "@QUENK_MOD_FILE_HOST@" "${MOD_FILE_HOST}" text "${text}")
string(REPLACE "@QUENK_PACK_ID@" "${PACK_ID}" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT}.json "${text}")
file(READ ${OUTPUT}.json hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from embedded_content_list.json.in; do not edit.\n"
  "#include \"quenk-core/manifest.hpp\"\n"
  "namespace quenk_core {\n"
  "namespace { const unsigned char bytes[${size}] = {${bytes}}; }\n"
  "std::string_view embedded_content_list() {\n"
  "    return {reinterpret_cast<const char*>(bytes), sizeof bytes};\n"
  "}\n"
  "}  // namespace quenk_core\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
