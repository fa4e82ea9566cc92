/* One include per subsystem; each file wraps its own SDK headers. */
