/*
 * Gives an option's value the same meaning whether it is attached with "=" or is the next
 * argument. Callers take the value first and then ask noValueLeft, which reports an attached value
 * nobody took.
 */
#include "tools/cli/option_argument.h"

#include <cerrno>
#include <cstdlib>

namespace kelbar::tools {

OptionArgument::OptionArgument(int argc, char** argv, int& i)
    : argc_(argc), argv_(argv), i_(i), text_(argv[i]), name_(text_) {
  // Only long options carry "=value"; "-" and short options never do.
  const size_t equals = text_.find('=');
  // The first "=" splits, so --overlay=a=b.png has the value a=b.png.
  if (text_.compare(0, 2, "--") == 0 && text_.size() > 2 && equals != std::string::npos) {
    name_ = text_.substr(0, equals);
    value_ = text_.substr(equals + 1);
    attached_ = true;
  }
}

bool OptionArgument::takeValue(std::string& value) {
  if (attached_) {
    taken_ = true;
    value = value_;
    return true;
  }
  // The next argument is taken whatever it looks like, even another option, and the index moves
  // past it.
  if (i_ + 1 >= argc_) return false;
  value = argv_[++i_];
  return true;
}

bool OptionArgument::noValueLeft(std::string& error) const {
  if (attached_ && !taken_) error = text_ + ": " + name_ + " takes no value";
  return !attached_ || taken_;
}

bool takeNumber(OptionArgument& arg, int64_t low, int64_t high, int64_t& number,
                std::string& error) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  std::string value;
  if (!arg.takeValue(value)) {
    error = arg.name() + " needs a value, " + range;
    return false;
  }
  // Digits alone: no sign, no blank, nothing after them.
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  // strtoll signals overflow through errno, which it does not clear on success, so an old error
  // would otherwise refuse a good number.
  errno = 0;
  const long long v = digits ? std::strtoll(value.c_str(), nullptr, 10) : 0;
  if (!digits || errno != 0 || v < low || v > high) {
    error = arg.name() + " takes " + range + ", not \"" + value + "\"";
    return false;
  }
  number = v;
  return true;
}

}  // namespace kelbar::tools
