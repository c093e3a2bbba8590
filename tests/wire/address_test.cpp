/*
 * Runs readAddress over a table of typed addresses, both accepted and refused. For an accepted one
 * the host must come back without its IPv6 brackets, the port as text and the code in canonical
 * form.
 */
#include "wire/address.h"

#include <gtest/gtest.h>

namespace wire {
namespace {

TEST(Address, ReadsHostPortAndCodeAsPlayersWriteThem) {
  // In refused rows only the flag counts; their other fields are never compared. Port 0 is
  // accepted, while 65536 is one past the largest port.
  const struct {
    const char* text;
    bool valid;
    const char* host;
    const char* port;
    const char* code;
  } cases[] = {
      {"example.org:7401", true, "example.org", "7401", ""},
      {"192.168.1.5:7401/abcde-fghjk", true, "192.168.1.5", "7401", "ABCDEFGHJK"},
      {"[::1]:7401", true, "::1", "7401", ""},
      {"[fe80::1]:80/ABCDEFGHJK", true, "fe80::1", "80", "ABCDEFGHJK"},
      {"0.0.0.0:0", true, "0.0.0.0", "0", ""},
      {"example.org", false, "", "", ""},  // no port
      {"example.org:", false, "", "", ""},
      {":7401", false, "", "", ""},              // no host
      {"example.org:65536", false, "", "", ""},  // beyond the ports
      {"example.org:74x1", false, "", "", ""},
      {"::1:7401", false, "", "", ""},  // IPv6 without brackets
      {"example.org:7401/nocode", false, "", "", ""},
  };
  for (const auto& c : cases) {
    const auto address = readAddress(c.text);
    // The check must end the test on a mismatch, since the lines below dereference the address.
    ASSERT_EQ(address.has_value(), c.valid) << c.text;
    if (!address) continue;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
    EXPECT_EQ(address->code, c.code) << c.text;
  }
}

}  // namespace
}  // namespace wire
