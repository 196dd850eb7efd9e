// A fixture whose tests run under ru_RU.UTF-8, whose decimal separator is
// a comma, in both the C and the C++ global locale, as a desktop session
// may set them: text meant for files and captions must still use a point.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>

class DecimalCommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr) << "ru_RU.UTF-8 locale missing";
    std::locale::global(std::locale("ru_RU.UTF-8"));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%1.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale under test must use a decimal comma";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
  }
};
