-- A calendar time split into fields. Times are Julian days.

class SYSTEM_TIME

feature

	day, day_of_week, day_of_year, hour, minute, month, second, year: INTEGER
			-- day_of_week is 0 for Sunday.

	now: REAL is
			-- The current time.
		do
			Result := c_now_julian
		end

	make (t: REAL) is
			-- Split the time t into the fields.
		do
			c_date_decompose (t)
			year := c_date_year
			month := c_date_month
			day := c_date_day
			hour := c_date_hour
			minute := c_date_minute
			second := c_date_second
			day_of_week := c_date_week_day
			day_of_year := c_date_year_day
		end

feature {NONE}

	c_now_julian: REAL is
		external "C"
		alias "RT_now_julian"
		end

	c_date_decompose (t: REAL) is
		external "C"
		alias "RT_date_decompose"
		end

	c_date_year: INTEGER is
		external "C"
		alias "RT_date_year"
		end

	c_date_month: INTEGER is
		external "C"
		alias "RT_date_month"
		end

	c_date_day: INTEGER is
		external "C"
		alias "RT_date_day"
		end

	c_date_hour: INTEGER is
		external "C"
		alias "RT_date_hour"
		end

	c_date_minute: INTEGER is
		external "C"
		alias "RT_date_minute"
		end

	c_date_second: INTEGER is
		external "C"
		alias "RT_date_second"
		end

	c_date_week_day: INTEGER is
		external "C"
		alias "RT_date_week_day"
		end

	c_date_year_day: INTEGER is
		external "C"
		alias "RT_date_year_day"
		end

end -- class SYSTEM_TIME
