# The picture loader; libjpeg also encodes the test's own pictures.
find_package(JPEG REQUIRED)
ardemix_add_test(NAME jpegpicture_test LABEL model
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/jpegpicture_test.cpp
  LIBS ardemix_picture JPEG::JPEG GTest::gtest_main)
target_compile_definitions(jpegpicture_test PRIVATE ARDEMIX_RUN_DIR="${ARDEMIX_RUN_DIR}")
