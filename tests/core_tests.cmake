# The tests of the Qt-free core, shared by the full build (rq_gtest: one test per case)
# and the core-only build (rq_core_test: one test per program).
if(NOT COMMAND rq_core_test)
  macro(rq_core_test)
    rq_gtest(${ARGV})
  endmacro()
endif()
rq_core_test(test_i18n i18n rq_i18n
  test_messages.cpp)

rq_core_test(test_codeplug codeplug rq_codeplug
  test_channels.cpp
  test_codecs.cpp
  test_csv.cpp
  test_datafile.cpp
  test_defaults.cpp
  test_diff.cpp
  test_document.cpp
  test_option_table.cpp
  test_tables.cpp
  test_versions.cpp)

rq_core_test(test_link link rq_link
  test_engine.cpp
  test_formats_doc.cpp
  test_golden_images.cpp
  test_image.cpp
  test_image_map_independent.cpp
  test_simulator.cpp)

