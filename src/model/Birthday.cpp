/*
 * Works out the fraction of a year since the last birthday from month and day pairs, counting
 * every year as 365 days with a 28-day February. The two-argument form reads today's local date
 * and passes it to the four-argument form. StartAgeFromBirthday adds that fraction to the whole
 * part of an age, and ShownStartAge cuts an age to tenths for display.
 */
#include "model/Birthday.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace tv {
namespace {

constexpr int MonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

float BirthdayFraction(int birthMonth, int birthDay, int todayMonth, int todayDay)
{
    if (birthMonth < 1 || birthMonth > 12 || todayMonth < 1 || todayMonth > 12) return 0.0f;
    const int bd = birthDay, d = todayDay;
    int days;
    if (todayMonth == birthMonth) {
        // In the same month, a birthday later in the month than today means the last one was
        // nearly a year ago: born on the 20th, today the 5th, gives 365 - 15 = 350 days.
        days = d > bd ? d - bd : (d == bd ? 0 : 365 - (bd - d));
    } else {
        days = MonthLength[birthMonth - 1] - bd;
        // Adds the full months between the two, wrapping December to January: born 3/10, today 5/4
        // gives 21 + 30 + 4 = 55 days.
        for (int m = birthMonth % 12 + 1; m != todayMonth; m = m % 12 + 1) days += MonthLength[m - 1];
        days += d;
    }
    days = std::clamp(days, 0, 364);
    return static_cast<float>(days) / 365.0f;
}

float BirthdayFraction(int birthMonth, int birthDay)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return BirthdayFraction(birthMonth, birthDay, local.tm_mon + 1, local.tm_mday);
}

float StartAgeFromBirthday(float startAge, bool useBirthday, int birthMonth, int birthDay, int todayMonth,
                           int todayDay)
{
    float whole = std::trunc(startAge);
    return useBirthday ? whole + BirthdayFraction(birthMonth, birthDay, todayMonth, todayDay) : whole;
}

float ShownStartAge(float age)
{
    if (!std::isfinite(age)) return age;
    // A small allowance keeps ages such as 20.3, stored a hair below, at their own tenth.
    return static_cast<float>(std::floor(static_cast<double>(age) * 10.0 + 1e-4) / 10.0);
}

} // namespace tv
