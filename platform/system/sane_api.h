#pragma once
// The SANE entry points the scanner layer calls. Normally taken from the loaded library; a
// test can hand in its own.

#include <sane/sane.h>

struct TSaneApi {
    decltype(&sane_init) init = nullptr;
    decltype(&sane_exit) exit = nullptr;
    decltype(&sane_get_devices) getDevices = nullptr;
    decltype(&sane_open) open = nullptr;
    decltype(&sane_close) close = nullptr;
    decltype(&sane_get_option_descriptor) getOptionDescriptor = nullptr;
    decltype(&sane_control_option) controlOption = nullptr;
    decltype(&sane_start) start = nullptr;
    decltype(&sane_get_parameters) getParameters = nullptr;
    decltype(&sane_read) read = nullptr;
    decltype(&sane_cancel) cancel = nullptr;
    // Optional: without them a scan is read in blocking mode.
    decltype(&sane_set_io_mode) setIoMode = nullptr;
    decltype(&sane_get_select_fd) getSelectFd = nullptr;

    bool Complete() const
    {
        return init && exit && getDevices && open && close && getOptionDescriptor && controlOption && start
            && getParameters && read && cancel;
    }
};
