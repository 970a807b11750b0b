#!/bin/sh
# The stand-in server's test installer: a program that only says what it was asked to do.
echo "ARVELO test installer $*"
exit 0
