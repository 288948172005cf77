// SPDX-License-Identifier: GPL-3.0-or-later
// Every named resource number in ids.h must resolve to a real resource.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "resources/strings.h"
#include "resources/templates.h"

namespace {

// (name, value) of every "constexpr int kPrefix... = N;" in ids.h.
std::vector<std::pair<std::string, int>> NamedIds(const std::string& prefix) {
    std::ifstream in(KALVORA_RESOURCES_DIR "/ids.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::vector<std::pair<std::string, int>> ids;
    const std::regex pattern("constexpr int (" + prefix + "\\w+) = (-?\\d+);");
    for (std::sregex_iterator it(all.begin(), all.end(), pattern), end; it != end; ++it) {
        ids.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
    }
    return ids;
}

TEST(ResourceIds, EveryNamedStringExistsAndIsNotEmpty) {
    const auto ids = NamedIds("kStr");
    ASSERT_GT(ids.size(), 50u);
    for (const auto& [name, id] : ids) {
        EXPECT_TRUE(HasStr(id)) << name << " = " << id;
        EXPECT_FALSE(LoadStr(id).empty()) << name;
    }
}

TEST(ResourceIds, EveryNamedMenuExists) {
    const auto ids = NamedIds("kMenu");
    ASSERT_GE(ids.size(), 13u);
    for (const auto& [name, id] : ids) {
        const MenuTemplate* menu = LoadMenuTemplate(id);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(menu->id, id) << name;
    }
    EXPECT_EQ(LoadMenuTemplate(1), nullptr);
}

TEST(ResourceIds, ReportFormatsTakeTheirArgumentsInOrder) {
    // Both summaries take low, high, text, three counts, text, max, text, min, mean.
    for (int id : {11, 44}) {
        std::wstring conversions;
        const std::wstring& format = LoadStr(id);
        for (size_t i = 0; i + 1 < format.size(); ++i) {
            if (format[i] == L'%') conversions += format[i + 1];
        }
        EXPECT_EQ(conversions, L"ffsdddsfsff") << id;
    }
}

}  // namespace
