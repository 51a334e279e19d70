// The fraction of a year since the last birthday, for a start age taken from the birth date.
#pragma once

namespace tv {

// Days from the last birthday (birthMonth/birthDay) to today (todayMonth/todayDay), over 365,
// in 0..364/365. Every February has 28 days. Day counts that fall outside 0..364 (a day past
// its month's end, a day of 0) are held at the nearer end; a month outside 1..12 gives 0.
float BirthdayFraction(int birthMonth, int birthDay, int todayMonth, int todayDay);

// The same with today's local date.
float BirthdayFraction(int birthMonth, int birthDay);

// The start age the Initial Values dialog keeps: the whole part of `startAge`, plus the birthday
// fraction (with today's date given) when useBirthday is set.
float StartAgeFromBirthday(float startAge, bool useBirthday, int birthMonth, int birthDay, int todayMonth,
                           int todayDay);

// A fractional start age as every view writes it: cut (not rounded) to tenths, so that 20.997 reads
// 20.9 and never shows the next year's 21.0.
float ShownStartAge(float age);

} // namespace tv
