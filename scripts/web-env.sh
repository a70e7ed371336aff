# Sourced by the web scripts: where the browser build's dependencies live, and what Debian's
# emscripten needs to run with the node on the PATH.
GF_WEB_DEPS="${GF_WEB_DEPS:-$PWD/build/web-deps}"
# The JS optimizer needs Debian's acorn, which a node from elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
