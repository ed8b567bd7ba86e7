# The picture loader. The libjpeg-turbo decoder stays free of Qt so that the
# fuzzer can build it alone; the QImage wrapper serves the picture area.
find_package(JPEG REQUIRED)

add_library(ardemix_jpegcore STATIC
  ${CMAKE_CURRENT_LIST_DIR}/jpegdecoder.cpp ${CMAKE_CURRENT_LIST_DIR}/jpegdecoder.h)
target_include_directories(ardemix_jpegcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ardemix_jpegcore PUBLIC ardemix_common PRIVATE JPEG::JPEG)

add_library(ardemix_picture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/jpegpicture.cpp ${CMAKE_CURRENT_LIST_DIR}/jpegpicture.h)
target_link_libraries(ardemix_picture PUBLIC ardemix_jpegcore ardemix_handlererror Qt6::Gui ardemix_common)
