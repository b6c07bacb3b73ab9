/*
 * Parses unsigned decimal digits; once n reaches 100000000, further digits are consumed but
 * ignored.
 */
#include "dictionary/number_answer.h"

int32_t read_decimal(const char*& p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    int32_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n < 100000000) n = n * 10 + (*p - '0');
    return n;
}
