add_executable(bench_port bench_port.cpp)
target_link_libraries(bench_port PRIVATE lptio benchmark::benchmark_main)
