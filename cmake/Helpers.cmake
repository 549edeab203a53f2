# tarvel_precompile_headers(TARGET [HEADERS...]): with TARVEL_PCH, the target's files
# read the standard headers most of them include (and any HEADERS) precompiled.
function(tarvel_precompile_headers target)
  if(TARVEL_PCH)
    target_precompile_headers(${target} PRIVATE <string> <vector> <memory> <functional> <map>
      <optional> <algorithm> <filesystem> <string_view> <cstdint> <cmath> <set> <fstream>
      <sstream> <utility> ${ARGN})
  endif()
endfunction()

# engine_library(NAME facility DEPS ...): a static library of every .cpp in engine/<facility>.
function(engine_library facility)
  cmake_parse_arguments(EL "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_target engine_${facility})
  if(_srcs)
    add_library(${_target} STATIC ${_srcs})
    target_include_directories(${_target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_target} PUBLIC ${EL_DEPS})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${_target} INTERFACE ${EL_DEPS})
  endif()
endfunction()
