lpt_add_test(test_connection test_connection.cpp fake_platform.cpp fake_platform.h)
lpt_add_test(test_simulated_port test_simulated_port.cpp)
lpt_add_test(test_plant test_plant.cpp stepped_clock.h)
