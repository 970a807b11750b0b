# Mirrors the shipped descriptors into the program folder (stale ones go).
file(GLOB _old ${DST}/*.json)
if(_old)
  file(REMOVE ${_old})
endif()
file(GLOB _d ${SRC}/*.json)
foreach(f ${_d})
  file(COPY ${f} DESTINATION ${DST})
endforeach()
