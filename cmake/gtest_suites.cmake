# Writes a CTest file for the GoogleTest suites of TEST_EXECUTABLE, called after every link of
# the executable so that the list follows the code. Each test runs whole suites in one process,
# and a failure names the failing cases in its output.
#
# With PARTS unset, each suite is a test of its own (named PREFIX.<suite>). With PARTS set, the
# suites are dealt in listing order into that many tests of about as many cases each (named
# PREFIX.<first suite>..<last suite>): for suites of short cases, where starting the process
# costs more than running them.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")

# The suites in listing order, with the number of cases of each.
set(suites "")
set(total 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
    math(EXPR total "${total} + 1")
  endif()
endforeach()

set(script "")
function(add_part first last filter)
  if(first STREQUAL last)
    set(name "${PREFIX}.${first}")
  else()
    set(name "${PREFIX}.${first}..${last}")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

if(NOT PARTS)
  foreach(suite IN LISTS suites)
    add_part("${suite}" "${suite}" "${suite}.*")
  endforeach()
else()
  # A part is closed once it holds its share of the cases seen so far.
  set(part 1)
  set(seen 0)
  set(first "")
  set(filter "")
  foreach(suite IN LISTS suites)
    if(first STREQUAL "")
      set(first "${suite}")
      set(filter "${suite}.*")
    else()
      string(APPEND filter ":${suite}.*")
    endif()
    math(EXPR seen "${seen} + ${cases_${suite}}")
    math(EXPR share "${total} * ${part} / ${PARTS}")
    if(seen GREATER_EQUAL share)
      add_part("${first}" "${suite}" "${filter}")
      set(first "")
      math(EXPR part "${part} + 1")
    endif()
  endforeach()
  if(NOT first STREQUAL "")
    add_part("${first}" "${suite}" "${filter}")
  endif()
endif()
file(WRITE "${CTEST_FILE}" "${script}")
