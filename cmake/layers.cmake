# Include paths per target, so that a layer sees only what sits below it.
#
# The sources include headers by their path from the top of the tree
# ("console/model/console.h"), yet no target has the top of the tree on its
# include path. Each library target gets an include folder of its own in the
# build tree, layers/<target>/, holding only symbolic links, at their paths,
# to its own headers (a whole folder, or single files), and names it as a PUBLIC
# include directory. A source therefore finds a header only through the
# targets its target links: an include of a layer its target does not link
# fails to compile. scripts/check-layers.sh checks the same rule on the
# sources' text, against the layer table of docs/architecture.md.
#
# suite_layer(<target> <path>...): <path> a folder or a header, relative to
# the top of the source tree.
function(suite_layer target)
  set(dir "${PROJECT_BINARY_DIR}/layers/${target}")
  foreach(path ${ARGN})
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${path}")
      message(FATAL_ERROR "suite_layer(${target}): no ${path}")
    endif()
    get_filename_component(parent "${dir}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${dir}/${path}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC "${dir}")
endfunction()
