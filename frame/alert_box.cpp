#include "frame/alert_box.h"

#include "platform/machine.h"

namespace frame {

// Until the window toolkit is here, the message goes to the console.
void Alert(std::string_view text) { platform::CurrentMachine().console.WriteLn(text); }

}  // namespace frame
