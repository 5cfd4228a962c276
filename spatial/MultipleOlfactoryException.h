/*
 * Carries the refusal of a second listener out of OnEnable as a runtime_error, with a text and,
 * where given, the exception behind it.
 */
#pragma once
#include <stdexcept>
#include <string>

namespace Kyt::Exceptions {

// Raised by a second listener, which destroys itself.
class MultipleOlfactoryException : public std::runtime_error {
public:
    MultipleOlfactoryException() : std::runtime_error("MultipleOlfactoryException") {}
    explicit MultipleOlfactoryException(const std::string& message) : std::runtime_error(message) {}
    MultipleOlfactoryException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    // Null unless the constructor with two arguments was given one.
    const std::exception_ptr& InnerException() const { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace Kyt::Exceptions
