// What a storage call gives: its value, or the error the database reported with the statement's
// reason. Routes turn an error into 503 (the database is busy or unreachable: try again) or 500,
// never into "no such user".
#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace hub {

struct StorageError {
    QString reason;
    // Locked, busy or unreachable: the same request may well work a moment later.
    bool transient = false;
};

// The value of a write that gives nothing back.
struct Done {};

template <class T> class Stored {
  public:
    Stored(T value) : Value(std::move(value)) {}
    Stored(StorageError error) : Value(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(Value); }
    const T& operator*() const { return std::get<T>(Value); }
    const T* operator->() const { return &std::get<T>(Value); }
    const StorageError& error() const { return std::get<StorageError>(Value); }

  private:
    std::variant<T, StorageError> Value;
};

} // namespace hub
