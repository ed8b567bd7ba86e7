"""What the tests that drive a real program wait with."""
import time


class Failure(Exception):
    pass


def wait_until(what, predicate, limit, poll):
    """The predicate's first true value, polled every `poll` s for `limit` s."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(poll)
    raise Failure(f"no {what} within {limit:.0f} s")
