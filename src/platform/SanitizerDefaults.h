#pragma once
// The sanitizer build's defaults, included by the one file of each program
// and test binary that holds main(): they then hold however the binary is
// started, by hand, by ctest or by a script, without options in the
// environment (an option given there still wins).
//
// Memory that cannot be had answers null in the program: a volume too large
// for the machine is refused with a message. AddressSanitizer's allocator
// would end the process instead, so it is told to answer null as well.
//
// A test binary adds its own options (a bound on its memory) by defining
// VOXLUME_TEST_ASAN_OPTIONS, ":"-led, before it includes this.
#if defined(__SANITIZE_ADDRESS__)
#ifndef VOXLUME_TEST_ASAN_OPTIONS
#define VOXLUME_TEST_ASAN_OPTIONS ""
#endif
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1" VOXLUME_TEST_ASAN_OPTIONS; }
#endif
