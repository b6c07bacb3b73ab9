#pragma once
// A text search query: up to five terms, each required or, behind a minus
// sign, excluded; compared in normal form (capitals, letter codes).
#include <string>
#include <vector>

inline constexpr int MAX_QUERY_TERMS = 5;

struct TextQuery {
    std::vector<std::string> required;
    std::vector<std::string> excluded;
};

TextQuery parse_text_query(const char* query);
// True when text (in normal form) holds every required term and no excluded one.
bool text_matches(const TextQuery& query, const char* text);
