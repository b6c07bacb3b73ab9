/*
 * Splits a typed query at blanks into required and excluded terms and tests a text against them by
 * plain substring search, so a term also matches inside a longer word.
 */
#include "dictionary/text_query.h"

#include <cstring>

#include "shell/letters.h"

namespace {
bool blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

TextQuery parse_text_query(const char* query) {
    TextQuery q;
    const char* p = query;
    int terms = 0;
    // Both kinds of term count towards the limit; what is typed behind the last one is dropped.
    while (terms < MAX_QUERY_TERMS) {
        while (blank(*p)) ++p;
        if (!*p) break;
        bool minus = false;
        if (*p == '-') {
            // The minus sign may stand apart from its term.
            minus = true;
            ++p;
            while (blank(*p)) ++p;
            // A minus sign with nothing behind it adds no term.
            if (!*p) break;
        }
        const char* start = p;
        while (*p && !blank(*p)) ++p;
        std::string term(start, static_cast<size_t>(p - start));
        normalise_string(term.data());
        (minus ? q.excluded : q.required).push_back(term);
        ++terms;
    }
    return q;
}

// A query without terms matches every text.
bool text_matches(const TextQuery& query, const char* text) {
    for (const std::string& t : query.required)
        if (!std::strstr(text, t.c_str())) return false;
    for (const std::string& t : query.excluded)
        if (std::strstr(text, t.c_str())) return false;
    return true;
}
