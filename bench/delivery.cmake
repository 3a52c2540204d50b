# Delivery: building and encoding one minute of 100 000 series, its gzip compression (zlib at
# several levels, and libdeflate when it is installed), and the query-metric ranking.
add_executable(delivery_bench ${CMAKE_CURRENT_LIST_DIR}/delivery_bench.cc)
target_link_libraries(delivery_bench PRIVATE hv_delivery ZLIB::ZLIB benchmark::benchmark)
find_path(HV_LIBDEFLATE_INCLUDE libdeflate.h)
find_library(HV_LIBDEFLATE_LIB deflate)
if(HV_LIBDEFLATE_INCLUDE AND HV_LIBDEFLATE_LIB)
  target_compile_definitions(delivery_bench PRIVATE HV_HAVE_LIBDEFLATE)
  target_include_directories(delivery_bench PRIVATE ${HV_LIBDEFLATE_INCLUDE})
  target_link_libraries(delivery_bench PRIVATE ${HV_LIBDEFLATE_LIB})
endif()
