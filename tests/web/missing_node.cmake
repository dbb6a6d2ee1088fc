message(FATAL_ERROR "web test: node is not installed: run scripts/web-deps")
