#pragma once
// One line of the trace log: when Player\LogInfo was on at library start, appends
// "<ctime date and time>.<ms> <year> <text>\r\n" to JOVPlayer1.log in the process's current
// directory, made 0600 when it is new; what is not a regular file there (a link, a FIFO, a
// device) gets no line. The text is written as given, never used as a format, with the
// passwords of its locators masked. Callable from any thread.
void WriteTrace(const char* text);
