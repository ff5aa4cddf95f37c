// Which listen ports the user running the tool may bind: below the
// system's unprivileged start only root, or a process with
// CAP_NET_BIND_SERVICE, may.
#ifndef ZOLM_PORT_PRIVILEGE_H
#define ZOLM_PORT_PRIVILEGE_H

namespace tao_args
{

/// The first port this user may bind: the system's unprivileged start
/// (Linux: net.ipv4.ip_unprivileged_port_start, 1024 when it cannot be
/// read), or 0 when this user may bind every port (root, the capability,
/// Windows).
unsigned first_unprivileged_port ();

/// The system's unprivileged start, whoever asks (0 on Windows).
unsigned unprivileged_port_start ();

}

#endif
