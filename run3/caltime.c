/* Calendar time as Julian days (days since the Julian epoch; midnight of 1970-01-01 is
   2440587.5) and the split of a Julian day into date and time fields. */

#include <math.h>
#include <time.h>
#include "runtime.h"

static const INTEGER days_before_month[13] = {0,   0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};

/* The fields of the last RT_date_decompose. */
static INTEGER date_year, date_month, date_day, date_hour, date_minute, date_second, date_year_day,
        date_week_day;

static int is_leap (INTEGER y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

INTEGER RT_day_of_year (INTEGER year, INTEGER month, INTEGER day) {
    INTEGER n = days_before_month[month >= 1 && month <= 12 ? month : 1] + day;

    return month > 2 && is_leap (year) ? n + 1 : n;
}

REAL RT_julian_day (INTEGER year, INTEGER month, INTEGER day) {
    INTEGER v = (year + 4713) * 365 + (year + 4715) / 4 - (year + 4799) / 100 + (year + 4799) / 400;

    v += RT_day_of_year (year, month, day) - 1;
    if (year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)))) v -= 10;
    return (REAL) (v - 317);
}

REAL RT_seconds_to_julian (REAL seconds) { return 2440587.5 + seconds * (1.0 / 86400.0); }

REAL RT_now_julian (void) { return RT_seconds_to_julian ((REAL) time (NULL)); }

/* The instant is first rounded to the nearest second, so that a time made from whole seconds
   splits into those seconds (truncating the fraction loses one for about half of them); the
   date is that of the midnight before the rounded instant. */
void RT_julian_split (REAL jd) {
    double  seconds = floor ((jd + 0.5) * 86400.0 + 0.5);
    double  day_number = floor (seconds / 86400.0);
    INTEGER second_of_day = (INTEGER) (seconds - day_number * 86400.0);
    REAL    midnight = day_number - 0.5;
    INTEGER year = (INTEGER) ((midnight - 1721059.27999999) * 0.002737907006988508);
    INTEGER yday, month;

    if (RT_julian_day (year, 1, 1) - 0.5 > midnight)
        year--;
    else if (RT_julian_day (year + 1, 1, 1) - 0.5 <= midnight)
        year++;
    yday = (INTEGER) (midnight - RT_julian_day (year, 1, 1) + 0.50000001) + 1;
    for (month = 12; month > 1 && RT_day_of_year (year, month, 1) > yday; month--)
        ;
    date_year = year;
    date_month = month;
    date_day = yday - RT_day_of_year (year, month, 1) + 1;
    date_year_day = yday;
    date_hour = second_of_day / 3600;
    date_minute = second_of_day / 60 % 60;
    date_second = second_of_day % 60;
    date_week_day = (INTEGER) fmod (day_number + 1.0, 7.0);
}

void RT_date_decompose (REAL jd) { RT_julian_split (jd); }

INTEGER RT_date_year (void) { return date_year; }
INTEGER RT_date_month (void) { return date_month; }
INTEGER RT_date_day (void) { return date_day; }
INTEGER RT_date_hour (void) { return date_hour; }
INTEGER RT_date_minute (void) { return date_minute; }
INTEGER RT_date_second (void) { return date_second; }
INTEGER RT_date_year_day (void) { return date_year_day; }
INTEGER RT_date_week_day (void) { return date_week_day; }
