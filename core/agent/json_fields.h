#pragma once

// A record's JSON form from one field list, so writing and reading it cannot
// drift apart: FIELDS(F) names each field as F("key", member).
#define QOR_WRITE(key, member) j[key] = v.member;
#define QOR_READ(key, member) j.at(key).get_to(v.member);
#define QOR_JSON_PAIR(Type, FIELDS)          \
    void to_json(json& j, const Type& v) {   \
        j = json::object();                  \
        FIELDS(QOR_WRITE)                    \
    }                                        \
    void from_json(const json& j, Type& v) { \
        FIELDS(QOR_READ)                     \
    }
