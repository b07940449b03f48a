#pragma once
// One line of the trace log: when Player\LogInfo was on at library start, appends
// "<ctime date and time>.<ms> <year> <text>\r\n" to JOVPlayer1.log in the process's current
// directory. The text is written as given, never used as a format. Callable from any thread.
void WriteTrace(const char* text);
