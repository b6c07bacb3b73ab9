#pragma once
// Deterministic crashes for tests of what survives one.
//
// VELDORANKIS_CRASH_AT=STEP kills the process with SIGKILL the first time it
// reaches crash_point("STEP"); STEP#N the N-th time. Nothing is flushed or
// closed, exactly as with kill -9 at that moment. Without the variable a
// crash point costs one comparison.
void crash_point(const char* step);
