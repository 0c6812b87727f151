-- COUNTER inherited twice, once through LOUD_COUNTER: total is replicated as
-- hits and misses, report as report and quiet_report; label, set_label and
-- bump are shared. Calls through COUNTER take the selected branch.

class TWO_COUNTERS

inherit
	LOUD_COUNTER
		rename
			total as hits
		select
			hits, report
		end
	COUNTER
		rename
			total as misses,
			report as quiet_report
		end

creation
	make

feature

	make (s: STRING) is
		do
			set_label (s)
		end

	miss (n: INTEGER) is
		do
			misses := misses + n
		end

end -- class TWO_COUNTERS
