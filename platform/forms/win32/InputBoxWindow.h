#pragma once

#include <optional>
#include <string>

// A small modal window with a prompt, an edit box filled with the default text and selected,
// OK (the default button) and Cancel. The other windows of the program are disabled while it is
// open. The edited text after OK; nothing after Cancel, Escape or the close box. A request to
// end the program while it is open closes it and is passed on to the message loop.
std::optional<std::wstring> RunInputBox(const std::wstring& caption, const std::wstring& prompt,
                                        const std::wstring& defaultText);
