// The plotter's ports: COM1 and COM2 are serial devices at 9600 baud, 8 data bits, no parity,
// 1 stop bit, with each write waiting up to 65535 ms for CTS; LPT1 to LPT3 are output devices.
// The host devices come from KIRVO_COM1, KIRVO_COM2, KIRVO_LPT1... (default /dev/ttyS0,
// /dev/ttyS1, /dev/lp0...).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kirvo {

class OutputPort {
 public:
  virtual ~OutputPort() = default;
  // Sends the bytes; false when they could not all be sent in time (for a serial port: when
  // CTS stayed low, or the line took nothing, for the whole time-out). Never blocks longer.
  virtual bool write(std::string_view bytes) = 0;
  // While a write waits for the device, `interrupted` is asked about every 50 ms; true ends
  // that write at once, as failed. Empty: the write waits out its time.
  virtual void setInterrupt(std::function<bool()> /*interrupted*/) {}
  // The output is whole: a file written through a temporary takes its place only now. Without
  // it the old file stays as it was. False when the file could not be put in place.
  virtual bool commit() { return true; }
};

// The host device of a port name ("COM1", "LPT2"): the one `devices` gives it (KIRVO_COM1, ...),
// else the system's; empty for a name that is no port.
std::string portDevice(std::string_view portName,
                       const std::map<std::string, std::string>& devices);

// Opens the port; nullptr when it cannot be opened (or set up, for a serial port).
std::unique_ptr<OutputPort> openPort(std::string_view portName,
                                     const std::map<std::string, std::string>& devices);

// Creates (or truncates) a file for output, as a parallel port pointed at a file is.
std::unique_ptr<OutputPort> openOutputFile(const std::string& hostPath);

// A file written through a temporary file beside it (".NAME.XXXXXX"), which replaces the file
// on commit: until then, and when the output is dropped uncommitted, the old file stays whole.
// A symbolic link is written through, as the program's rewrites are.
std::unique_ptr<OutputPort> openReplacingFile(const std::string& hostPath);

// Opens a serial device directly with the plotter's line settings: 9600 baud, 8 data bits, no
// parity, 1 stop bit, RTS not raised, DSR and carrier detect ignored; each write waits up to
// `ctsTimeoutMs` for CTS and for room in the line.
std::unique_ptr<OutputPort> openSerialDevice(const std::string& device, int ctsTimeoutMs = 65535);

}  // namespace kirvo
