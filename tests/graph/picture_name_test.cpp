// SPDX-License-Identifier: GPL-3.0-or-later
// Picture names come from the counter read as unsigned; it never names a file
// with a negative number and starts again at 1 after its largest value.
#include <gtest/gtest.h>

#include <cstdint>

#include "graph/picture_export.h"

namespace {

TEST(PictureCounter, NamesAndNextValues) {
    struct {
        uint32_t counter;
        const wchar_t* name;
        uint32_t next;
    } cases[] = {
        {0, L"\\My Documents\\Kalvora_0.bmp", 1},
        {7, L"\\My Documents\\Kalvora_7.bmp", 8},
        {2147483647u, L"\\My Documents\\Kalvora_2147483647.bmp", 2147483648u},
        {2147483648u, L"\\My Documents\\Kalvora_2147483648.bmp", 2147483649u},
        {4294967295u, L"\\My Documents\\Kalvora_4294967295.bmp", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(PictureDevicePath(c.counter), c.name);
        EXPECT_EQ(NextPictureCounter(c.counter), c.next);
    }
}

}  // namespace
