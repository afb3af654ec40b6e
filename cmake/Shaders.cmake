# quenk_shaders(<target> NAMESPACE <ns> HEADER <include path> SOURCES <files...>)
# Compiles GLSL to SPIR-V with glslc at build time and embeds the words in
# <target>: for `shaders/sky.frag` the header declares
# `<ns>::sky_frag`, a std::span<const std::uint32_t>. The header is included
# by the given path (under the generated directory). Call it in the
# CMakeLists that declares <target>: the compile steps belong to that
# directory.
find_program(QUENK_GLSLC glslc REQUIRED)

function(quenk_shaders target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "SOURCES" ${ARGN})
  set(header ${QUENK_GENERATED_DIR}/${ARG_HEADER})
  get_filename_component(dir ${header} DIRECTORY)
  get_filename_component(stem ${header} NAME_WE)
  set(source ${dir}/${stem}.cpp)
  set(decls "")
  set(defs "")
  set(words "")
  foreach(glsl IN LISTS ARG_SOURCES)
    get_filename_component(path ${glsl} ABSOLUTE)
    get_filename_component(name ${glsl} NAME)
    string(MAKE_C_IDENTIFIER ${name} symbol)
    set(inc ${dir}/${stem}/${name}.inc)
    file(RELATIVE_PATH inc_rel ${CMAKE_BINARY_DIR} ${inc})
    add_custom_command(
      OUTPUT ${inc}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/${stem}
      COMMAND ${QUENK_GLSLC} --target-env=vulkan1.3 -O -Werror -mfmt=c -MD -MF ${inc}.d -o ${inc} ${path}
      DEPENDS ${path}
      DEPFILE ${inc}.d
      COMMENT "Compiling shader ${name}")
    list(APPEND words ${inc})
    string(APPEND decls "extern const std::span<const std::uint32_t> ${symbol};\n")
    string(APPEND defs "namespace {\nconstexpr std::uint32_t ${symbol}_words[] =\n#include \"${stem}/${name}.inc\"\n;\n}  // namespace\nconst std::span<const std::uint32_t> ${symbol}{${symbol}_words};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT
    "#pragma once\n// Generated from GLSL by glslc; do not edit.\n#include <cstdint>\n#include <span>\nnamespace ${ARG_NAMESPACE} {\n${decls}}  // namespace ${ARG_NAMESPACE}\n")
  file(CONFIGURE OUTPUT ${source} CONTENT
    "#include \"${ARG_HEADER}\"\nnamespace ${ARG_NAMESPACE} {\n${defs}}  // namespace ${ARG_NAMESPACE}\n")
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${words}")
  target_sources(${target} PRIVATE ${source} ${header})
endfunction()
