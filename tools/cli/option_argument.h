#pragma once
// One command-line argument read as an option, in either spelling of its value:
// "--name value" or "--name=value".
#include <cstdint>
#include <string>

namespace kelbar::tools {

class OptionArgument {
 public:
  // Reads argv[i]; a value taken from the next argument advances i.
  OptionArgument(int argc, char** argv, int& i);

  // The option without "=value"; the whole argument when it has none.
  const std::string& name() const { return name_; }

  // The value after '=', else the next argument; false when there is none.
  bool takeValue(std::string& value);
  // False, with the message in error, when a value given after '=' was not
  // taken: an option without a value given one.
  bool noValueLeft(std::string& error) const;

 private:
  int argc_;
  char** argv_;
  int& i_;
  std::string text_, name_, value_;
  bool attached_ = false;
  bool taken_ = false;
};

// Takes the option's value as a whole number from low to high; false with the
// message in error, naming the option and what it was given.
bool takeNumber(OptionArgument& arg, int64_t low, int64_t high, int64_t& number,
                std::string& error);

}  // namespace kelbar::tools
