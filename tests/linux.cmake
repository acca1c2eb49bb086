# The Linux backend of the port layer, over a faked kernel.
lpt_add_test(test_platform_linux test_platform_linux.cpp)
