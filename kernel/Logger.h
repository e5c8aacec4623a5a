// The process-wide log: time-stamped lines in log.txt in the working directory.
//
// Created by the first Logger::instance call, which truncates log.txt; destroyed at normal
// process exit. Every line is flushed as it is written, so the file survives an abort.
// Main thread only. A log.txt that cannot be opened makes every write do nothing.
#pragma once

#include <fstream>
#include <string>

class Timer;

class Logger {
public:
    static Logger& instance();
    // Before the first instance call: no log.txt is opened or truncated, and every write does
    // nothing (fulcrix --score, which runs beside a player's files and must not touch them).
    static void writeNothing();

    // Appends "[<seconds>] <message>" and a line end, then flushes.
    void write(const std::string& message);

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    Logger();
    ~Logger();

    std::ofstream mFile;
    Timer* mTimer;
};

// The stamp as a default output stream prints a float (%g, precision 6), with the exponent
// written as a sign and at least three digits: 2.51429e-006, 123.457, 2, 1e+006.
std::string formatStamp(float seconds);
