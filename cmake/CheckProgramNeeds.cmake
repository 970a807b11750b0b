cmake_minimum_required(VERSION 3.25)
# Fails when the program or its floors name a library that only some devices need among those
# loaded with it: the RPC libraries come with the THX client module when a THX device is first
# met, OpenSSL's libcrypto with the first installer signature checked; Qt's XML document library is
# not needed at all (the stream reader of Qt Core reads the few documents). FORBIDDEN (a regular
# expression over library names) checks other libraries in their place.
# Run as a test: cmake -DFILES="a|b" [-DFORBIDDEN=...] -P
string(REPLACE "|" ";" _files "${FILES}")
if(NOT FORBIDDEN)
  set(FORBIDDEN "lib(grpc|gpr|protobuf|absl|upb|thx_proto|crypto|ssl|Qt6Xml)")
endif()
set(_bad "")
foreach(f ${_files})
  execute_process(COMMAND readelf -d ${f} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${f}")
  endif()
  string(REPLACE "\n" ";" _lines "${_out}")
  foreach(line ${_lines})
    if(line MATCHES "\\(NEEDED\\).*\\[((${FORBIDDEN})[^]]*)\\]")
      list(APPEND _bad "${f}: ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n  " _text "${_bad}")
  message(FATAL_ERROR "Loaded with the program:\n  ${_text}")
endif()
message(STATUS "None of them names a library matching ${FORBIDDEN}")
