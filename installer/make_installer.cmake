# Makes one installer with makensis (cmake -P), for the build and for tests that need
# an installer of another version:
#   cmake -DMAKENSIS=... -DPRODUCT=Caloryn -DVERSION=1.0.0.2 -DDIST=<folder>
#         -DTARGET=x86-unicode|amd64-unicode -DOUTFILE=<Software-1.0.0.2.exe> -P make_installer.cmake
foreach(required MAKENSIS PRODUCT VERSION DIST TARGET OUTFILE)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "make_installer.cmake needs -D${required}=...")
    endif()
endforeach()
# The file version resource takes exactly four numbers: missing ones are 0.
if(NOT VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "The installer's version must be up to four numbers separated by dots, not '${VERSION}'")
endif()
string(REPLACE "." ";" parts "${VERSION}")
list(LENGTH parts count)
while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
endwhile()
list(JOIN parts "." file_version)

get_filename_component(out_dir "${OUTFILE}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
execute_process(
    COMMAND "${MAKENSIS}" -V2 -NOCD "-DPRODUCT=${PRODUCT}" "-DVERSION=${VERSION}" "-DFILE_VERSION=${file_version}"
        "-DTARGET=${TARGET}" "-DDIST=${DIST}" "-DOUTFILE=${OUTFILE}" "${CMAKE_CURRENT_LIST_DIR}/thermolyx.nsi"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makensis could not make ${OUTFILE}")
endif()
