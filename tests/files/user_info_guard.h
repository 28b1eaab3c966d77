/*
 * Copies six global buffers and the corp_length byte into members on construction and writes them
 * back on destruction, so a test can overwrite them within a scope. Copying is deleted because a
 * second holder would write the same snapshot back again at a later time.
 */
#pragma once
// Keeps the process-wide user information and header layout of a test from
// reaching the next test.

#include <cstdint>
#include <cstring>

#include "datastore/data_files.h"
#include "datastore/user_header.h"

class UserInfoGuard {
public:
    UserInfoGuard() { save(); }
    ~UserInfoGuard() { restore(); }
    UserInfoGuard(const UserInfoGuard&) = delete;
    UserInfoGuard& operator=(const UserInfoGuard&) = delete;

private:
    void save() {
        std::memcpy(corp_, corp_data, sizeof corp_);
        std::memcpy(name_, name_data, sizeof name_);
        std::memcpy(shigai_, tel_shigai, sizeof shigai_);
        std::memcpy(tel_, tel_data, sizeof tel_);
        std::memcpy(date_, date_data, sizeof date_);
        std::memcpy(memo_, memo_data, sizeof memo_);
        layout_ = corp_length;
    }
    void restore() {
        std::memcpy(corp_data, corp_, sizeof corp_);
        std::memcpy(name_data, name_, sizeof name_);
        std::memcpy(tel_shigai, shigai_, sizeof shigai_);
        std::memcpy(tel_data, tel_, sizeof tel_);
        std::memcpy(date_data, date_, sizeof date_);
        std::memcpy(memo_data, memo_, sizeof memo_);
        corp_length = layout_;
    }
    // Sized from the globals, which therefore have to be visible here as arrays: a pointer would
    // give sizeof the pointer's own size and cut the copies short.
    char corp_[sizeof corp_data];
    char name_[sizeof name_data];
    char shigai_[sizeof tel_shigai];
    char tel_[sizeof tel_data];
    char date_[sizeof date_data];
    char memo_[sizeof memo_data];
    std::uint8_t layout_ = 40;
};
