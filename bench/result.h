#pragma once
#include <string>
#include <utility>
#include <variant>

namespace ardemix {

// Why something could not be done, in French, for the user's message: the
// one error of the code without Qt. Each front end turns it into its words
// in one place (ardemix-bench's messages, the window's error box).
struct Failure {
    explicit Failure(std::string message, int line = 0, std::string subject = {})
        : Message(std::move(message)), Line(line), Subject(std::move(subject))
    {
    }
    std::string Message;  // "guillemet jamais refermé"
    int Line = 0;         // the line at fault in a file or script, from 1; 0 when none applies
    std::string Subject;  // the word or cell at fault, as written; empty when none applies
};

// A value, or the Failure that stopped it (std::expected's shape, which the
// standard library offers only from C++23).
template <class T>
class Result {
public:
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_outcome(std::in_place_index<1>, std::move(failure)) {}

    bool has_value() const { return m_outcome.index() == 0; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return std::get<0>(m_outcome); }
    const T& operator*() const { return std::get<0>(m_outcome); }
    T* operator->() { return &std::get<0>(m_outcome); }
    const T* operator->() const { return &std::get<0>(m_outcome); }
    const Failure& error() const { return std::get<1>(m_outcome); }

private:
    std::variant<T, Failure> m_outcome;
};

// Done, with nothing to hand back.
struct Done {};

}  // namespace ardemix
