#pragma once
// The application timer of the framework: one program-wide stopwatch that can be stopped, started
// and stepped, in seconds.

enum TimerCommand {
    TimerReset = 0, // base = now, running; 0
    TimerStart = 1, // a stopped timer resumes without counting the stopped span; 0
    TimerStop = 2, // holds the time (a second stop keeps the first); 0
    TimerAdvance = 3, // moves the held time 0.1 s on; 0
    TimerAbsolute = 4, // the clock's time
    TimerApplication = 5, // the time since the reset, stopped spans left out
    TimerElapsed = 6, // the time since the previous elapsed query (or reset, start, stop)
};

// The command's result in seconds; -1 for an unknown command. While stopped, "now" is the stop
// time for every command but TimerStart and TimerAbsolute.
double AppTimer(TimerCommand command);
