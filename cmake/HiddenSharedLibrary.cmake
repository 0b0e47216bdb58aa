# The recipe of the shared libraries that an outside host loads (Vn3Db,
# OggDll, ZqRightClick and the export component): only their exports leave
# them, so a host that carries its own copy of the platform layer or the
# player code never mixes it with the library's.

# Compiles the target's own code with hidden visibility: only what its
# sources mark visible, or what a version script names, is exported.
function(lumivox_hide_symbols target)
  set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# lumivox_hidden_shared_library(<target> <sources...> [VERSION_SCRIPT <file>])
# A shared library of hidden symbols. The static libraries linked into it
# keep their symbols inside; with VERSION_SCRIPT the script alone names the
# exports (and a change to it relinks the library).
function(lumivox_hidden_shared_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION_SCRIPT" "")
  add_library(${target} SHARED ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  lumivox_hide_symbols(${target})
  if(arg_VERSION_SCRIPT)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${arg_VERSION_SCRIPT})
    target_link_options(${target} PRIVATE -Wl,--version-script=${arg_VERSION_SCRIPT})
  else()
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  endif()
endfunction()
