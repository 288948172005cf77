// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into a row field: the field and its entry behaviour (the picker after
// letters) as the function list makes them.
#pragma once
#include <benchmark/benchmark.h>

// typing/row/254: a whole row, as long as the store keeps it, typed key by key.
benchmark::internal::Benchmark* RegisterTypingBenchmark();
