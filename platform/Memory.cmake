# Global memory blocks (pure, no Qt), with fault hooks for tests.
add_library(tarvisk_memory STATIC ${CMAKE_CURRENT_LIST_DIR}/GlobalMemory.cpp)
