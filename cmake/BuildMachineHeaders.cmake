# A header-only package installed for the build machine serves a cross build
# too, but its include folder is usually the build machine's /usr/include,
# whose C library headers must not shadow the target's own. Its folders are
# therefore searched after the target's system headers.
function(vt_search_headers_last target)
  get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES "")
  foreach(folder IN LISTS folders)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_OPTIONS "SHELL:-idirafter ${folder}")
  endforeach()
endfunction()
