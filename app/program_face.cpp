#include "program_face.h"

#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "run/quoted_text.h"
#include "standard_output.h"

namespace app {

namespace {

// How much of a message is shown: enough for any option's words and a long
// file name, with a long bad value cut short.
constexpr std::size_t messageCharacters = 400;

// A command line that cannot be used, in the program's own words where the
// option library's are known, with where the options are listed.
std::string usageMessage(const CLI::ParseError& error, const CLI::App& app) {
  std::string said = error.what();
  const std::string listed = " (" + app.get_name() + " --help lists the options)";
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    std::string words;
    for (const std::string& word : app.remaining()) {
      words += (words.empty() ? "" : " ") + (word.empty() ? "''" : word);
    }
    return "not an option of " + app.get_name() + ": " +
           run::escapedText(words, run::quotedCharacters) + listed;
  }
  // "window was given a disallowed flag override": a flag given a value.
  const std::string overridden = " was given a disallowed flag override";
  if (said.ends_with(overridden)) {
    return "--" + said.substr(0, said.size() - overridden.size()) + " takes no value";
  }
  // "NAME: 1 required TYPE missing", "NAME: At Most 1 required but
  // received 2".
  const std::size_t colon = said.find(": ");
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && colon != std::string::npos) {
    const std::string name = said.substr(0, colon);
    const CLI::Option* option = app.get_option_no_throw(name);
    if (said.ends_with(" missing") && option != nullptr) {
      const std::string value =
          option->get_option_text().empty() ? option->get_type_name() : option->get_option_text();
      return name + " needs a value: " + name + " " + value + listed;
    }
    if (said.find("received") != std::string::npos) return name + " is given more than once";
  }
  // "Could not convert: NAME = VALUE", only for a flag given a value.
  const std::string unconverted = "Could not convert: ";
  const std::size_t equals = said.find(" = ");
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr &&
      said.starts_with(unconverted) && equals != std::string::npos) {
    return said.substr(unconverted.size(), equals - unconverted.size()) + " takes no value";
  }
  // "SCRIPT is required": the arguments the program cannot go without.
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return said + listed;
  return said;
}

}  // namespace

void ProgramFace::tell(std::string_view message) const {
  std::cerr << name_ << ": " << run::safeMessage(message, messageCharacters) << '\n';
}

std::optional<int> ProgramFace::readCommandLine(CLI::App& app, int argc, char** argv) const {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    tell(usageMessage(error, app));
    return usageStatus;
  }
  return std::nullopt;
}

int ProgramFace::run(const std::function<int()>& body) const {
  StandardOutput out;
  std::streambuf* const before = std::cout.rdbuf(&out);
  int status = errorStatus_;
  try {
    status = body();
  } catch (const UsageError& error) {
    tell(error.what());
    status = usageStatus;
  } catch (const std::exception& error) {
    // Whatever the program could not go on from (a file, out of memory, a
    // window system's failure) ends it with its message, never an abort.
    tell(error.what());
  }
  out.flush();
  std::cout.rdbuf(before);
  if (out.failure()) {
    tell(std::string("cannot write standard output: ") + std::strerror(*out.failure()));
    if (status == 0) status = failureStatus;
  }
  return status;
}

}  // namespace app
