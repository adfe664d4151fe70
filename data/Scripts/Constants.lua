-- Read by the application before anything else starts: which edition this is.
IS_COLLECTORS_EDITION = false
